// One save for tests/projectfiles-gl/savefaults.sh, which runs it under strace and fails the
// save's system calls from outside the program. Not run by itself: without TESMAR_SAVEFAULT
// the test is skipped.
//
// TESMAR_SAVEFAULT is "save TARGET" or "open TARGET", with TARGET "project" (a small own-game
// project), "large" (an own-game project of some hundred KiB, written in many calls) or
// "mapfile". In the
// current folder, "save" saves the target as castle.kdp or level.kdm, as the File menu does,
// and "open" opens that file again. Either writes its outcome to result.txt: "saved",
// "refused" or "opened", "failed", then the message the user would be shown.
#include "testing.h"

#include <cstdlib>
#include <fstream>

namespace {

const ProjectSize LargeSize{400, 20, 60, 20, 60, 6, 8, 40, 255};

void Report(const std::string& outcome, const std::string& message)
{
    std::ofstream("result.txt", std::ios::binary | std::ios::trunc) << outcome << "\n" << message << "\n";
}

}  // namespace

TEST(SaveUnderFaults, OneStep)
{
    const char* asked = std::getenv("TESMAR_SAVEFAULT");
    if (!asked)
        GTEST_SKIP() << "run by savefaults.sh";
    const std::string step(asked);
    const std::string action = step.substr(0, step.find(' '));
    const std::string target = step.substr(step.find(' ') + 1);
    const bool mapFile = target == "mapfile";
    const std::string path = mapFile ? "level.kdm" : "castle.kdp";
    std::string message;
    if (action == "open") {
        if (mapFile) {
            TMapFileObjects o;
            const bool opened = ImportMapFile(path, TMapFileTarget{16, 16, false}, o, message);
            Report(opened ? "opened" : "failed", message);
        } else {
            TProjectObjects o;
            const bool opened = OpenProjectFile(path, o, message);
            Report(opened ? "opened" : "failed", message);
        }
        return;
    }
    ASSERT_EQ(action, "save");
    Project p;
    Fill(p, target == "large" ? LargeSize : SmallSize, false);
    const bool saved = mapFile ? ExportMapFile(path, p.MapSource(), message)
                               : SaveProjectFile(path, p.Source(), message);
    Report(saved ? "saved" : "refused", message);
}
