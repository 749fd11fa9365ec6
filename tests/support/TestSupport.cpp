/*
 * Gives a test its own scratch folder and lets it read back the warnings raised while it runs.
 * Both helpers tie their effect to an object's lifetime: the folder is made and deleted with its
 * object, and the warning sink is set in the constructor and cleared in the destructor. A capture
 * that ends leaves no sink set, so captures must not be nested.
 */
#include "support/TestSupport.h"

#include "plat/log.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("zorvandel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, so the owner's are added back before the
    // delete. The error code keeps both calls from throwing out of a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p.string();
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::Exists(const std::string& relative) const { return fs::exists(path_ / relative); }

CapturedWarnings::CapturedWarnings() {
    plat::SetWarningSink([this](const std::string& line) { lines_.push_back(line); });
}

CapturedWarnings::~CapturedWarnings() { plat::SetWarningSink({}); }

bool CapturedWarnings::Contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::string FixturePath(const std::string& relative) { return std::string(ZORVANDEL_FIXTURES_DIR) + "/" + relative; }

} // namespace testsupport
