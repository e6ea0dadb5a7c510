#pragma once
// A test fixture for the client's shell: a headless platform installed as the host, a fresh
// program folder in /tmp, the form created on the host, and the shell's globals at their start
// values. Hooks, settings, input and loop counters are reset for every test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "client/app/ChatLog.h"
#include "client/app/Hooks.h"
#include "client/app/MainLoop.h"
#include "client/app/ProgramFolder.h"
#include "client/app/Settings.h"
#include "client/app/TForm1.h"
#include "client/app/WindowMode.h"
#include "client/input/Input.h"
#include "platform/headless/THeadlessPlatform.h"

class HeadlessApp : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarnel-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        Folder = pattern;
        ProgramFolder = Folder;
        Platform::InstallHost(&Host);
        Host.SetTitle(kApplicationTitle);
        Host.CreateForm(Form, TForm1::kCaption);
        Form1 = &Form;
        QuitRequested = false;
        ResetWindowMode();
        ResetSettings();
        Input::ResetInput();
        ClearStartupHooks();
        LoopHooks = {};
        FormHooks = {};
        ResetMainLoop();
    }

    void TearDown() override {
        CloseChatLog();
        ClearStartupHooks();
        LoopHooks = {};
        FormHooks = {};
        Form1 = nullptr;
        Platform::InstallHost(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    void WriteFile(const std::string& name, const std::string& content) {
        std::ofstream out(Folder + "/" + name, std::ios::binary);
        out << content;
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream in(Folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool FileExists(const std::string& name) {
        return std::filesystem::exists(Folder + "/" + name);
    }

    Platform::THeadlessPlatform Host;
    TForm1 Form;
    std::string Folder;
};
