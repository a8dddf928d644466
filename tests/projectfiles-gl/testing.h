// What the tests of whole files share: a master context for every test (as the editor makes
// one at its start), scratch folders, whole files read and written, folder listings.
#pragma once

#include <dirent.h>
#include <direct.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brushpreviews.h"
#include "ogl2dwrapper.h"
#include "project.h"

using Bytes = std::vector<uint8_t>;

class MasterContext : public ::testing::Environment {
public:
    void SetUp() override
    {
        InitOGL();
        Master.emplace(16, 16, true);
    }
    void TearDown() override { Master.reset(); }
    static inline std::optional<TGLCanvas> Master;
};
// Registered once for the whole program, however many test files include this.
inline ::testing::Environment* const MasterEnvironment = ::testing::AddGlobalTestEnvironment(new MasterContext);

using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& name, const Bytes& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

inline bool Exists(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

// The names in a folder (without "." and "..").
inline std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// An empty folder of its own below the working folder (its name ends with a separator), removed
// again with what it holds (files and empty folders).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag)
    {
        static int serial = 0;
        Path = "scratch-" + tag + "-" + std::to_string(_getpid()) + "-" + std::to_string(++serial) + "\\";
        Clean();
        mkdir(Path.c_str());
    }
    ~ScratchFolder() { Clean(); rmdir(Path.c_str()); }
    void Clean()
    {
        for (const std::string& n : Listing(Path))
            if (std::remove((Path + n).c_str()) != 0)
                rmdir((Path + n).c_str());
    }
    std::string operator+(const std::string& name) const { return Path + name; }
    std::string Path;
};

