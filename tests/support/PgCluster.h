#pragma once
// A throwaway PostgreSQL cluster (scripts/pg-cluster) in a folder of its own, started for a test
// and stopped when the object goes. PostgreSQL is a dependency (scripts/setup installs it): a test
// that needs a cluster fails when it cannot start one, it never skips.

#include "support/TempFolder.h"

#include <cstdio>
#include <string>

class TPgCluster {
public:
    TPgCluster() { Start(); }
    ~TPgCluster() { Stop(); }
    TPgCluster(const TPgCluster&) = delete;
    TPgCluster& operator=(const TPgCluster&) = delete;

    /// Starts it (again); the address is empty and Output says why when it did not start.
    void Start() {
        Output = Run("start");
        const size_t line = Output.find("postgresql://");
        Url = line == std::string::npos ? std::string() : Output.substr(line, Output.find('\n', line) - line);
    }
    void Stop() { Run("stop"); }

    std::string Url;     ///< libpq's address of the database "tarnel"
    std::string Output;  ///< what the script printed

private:
    std::string Run(const std::string& command) {
        const std::string line =
            "bash " + std::string(TARNEL_SOURCE_DIR) + "/scripts/pg-cluster " + command + " " + Folder.Path() + " 2>&1";
        std::string text;
        if (FILE* out = ::popen(line.c_str(), "r")) {
            char buffer[512];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
            ::pclose(out);
        }
        return text;
    }

    TTempFolder Folder{"pg"};
};
