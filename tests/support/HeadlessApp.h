#pragma once
// A test fixture for the client's shell: a headless platform installed as the host, a fresh
// program folder in /tmp, the form created on the host, and every client module at its start
// values with nothing registered (ResetClientModules), before and after each test.

#include <gtest/gtest.h>

#include <string>

#include "client/app/MainLoop.h"
#include "client/app/Modules.h"
#include "client/app/TForm1.h"
#include "client/app/WindowMode.h"
#include "client/input/Input.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "platform/headless/THeadlessPlatform.h"
#include "support/TempFolder.h"

class HeadlessApp : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder = Folder.Path();
        Platform::InstallHost(&Host);
        Host.SetTitle(kApplicationTitle);
        Host.CreateForm(Form, TForm1::kCaption);
        Form1 = &Form;
        ResetClientModules();
    }

    void TearDown() override {
        ResetClientModules();
        Form1 = nullptr;
        Platform::InstallHost(nullptr);
    }

    void WriteFile(const std::string& name, const std::string& content) { Folder.Write(name, content); }
    std::string ReadFile(const std::string& name) { return Folder.Read(name); }
    bool FileExists(const std::string& name) { return Folder.Exists(name); }

    TTempFolder Folder{"test"};
    Platform::THeadlessPlatform Host;
    TForm1 Form;
};
