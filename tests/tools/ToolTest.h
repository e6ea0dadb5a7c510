/*
 * Each test gets a folder under the system temporary directory, made in SetUp and removed with all
 * its contents in TearDown. A test puts input files there with Write, runs the tool through the
 * shell with Run, and reads what it produced with Read. Run sends the tool's stdout and stderr to
 * out.txt and err.txt in the same folder, then reads both back into Output and Errors.
 */
#pragma once
// A fixture that runs the built tarnel-tool in a private temporary folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ToolTest : public ::testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        // The process id keeps concurrent runs of the test program apart. The test's name keeps
        // the tests of one run apart.
        Dir =
            std::filesystem::temp_directory_path() / ("tarnel-tool-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    void Write(const std::string& name, const Bytes& data) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// Runs the tool with args; returns its exit status, keeps stdout in Output, stderr in Errors.
    int Run(const std::string& args) {
        // args is pasted into a shell command as it stands, so the calling test must quote
        // anything that needs it. The > redirections truncate, so Output and Errors only ever hold
        // this run's text.
        const std::string command =
            std::string(TARNEL_TOOL) + " " + args + " >" + Path("out.txt") + " 2>" + Path("err.txt");
        const int status = std::system(command.c_str());
        Output = Slurp(Path("out.txt"));
        Errors = Slurp(Path("err.txt"));
        // A tool that did not exit normally, for example one killed by a signal, gives -1, so it
        // cannot pass for an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path Dir;
    std::string Output, Errors;
};
