#pragma once
// A test fixture for the client's shell: a headless platform installed as the host, a fresh
// program folder in /tmp, the form created on the host, and the client's modules (without features
// unless the test composes some) at their start values with nothing registered, before and after
// each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/input/Input.h"
#include "client/runtime/ChatLog.h"
#include "client/runtime/Hooks.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "client/shell/Composition.h"
#include "client/shell/MainLoop.h"
#include "client/shell/TForm1.h"
#include "client/shell/WindowMode.h"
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
        ResetComposition(Composed());
    }

    void TearDown() override {
        ResetComposition(Composed());
        Form1 = nullptr;
        Platform::InstallHost(nullptr);
    }

    /// The modules the test resets: the client's without features unless it composes some.
    virtual std::vector<const TClientModule*> Composed() const { return ClientModulesWith({}); }

    void WriteFile(const std::string& name, const std::string& content) { Folder.Write(name, content); }
    std::string ReadFile(const std::string& name) { return Folder.Read(name); }
    bool FileExists(const std::string& name) { return Folder.Exists(name); }

    TTempFolder Folder{"test"};
    Platform::THeadlessPlatform Host;
    TForm1 Form;
};
