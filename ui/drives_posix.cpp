/*
 * Finds the mounted file systems that can hold user files, and the one that a path lies on, from
 * the kernel's table in /proc/self/mounts. ListDrives filters the table and joins it with the
 * volume labels, using the resolved device path as the key on both sides. DriveOf reads the table
 * anew on each call and compares path texts without filtering, so it can return a root that
 * ListDrives leaves out.
 */
#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "ui/drives.h"

namespace talmiro {
namespace {

// Kernel and run-time file systems that hold no user files.
bool IsPseudoFileSystem(std::string_view type, std::string_view root) {
    // The views point to string literals, so they stay valid as long as the static set does.
    static const std::set<std::string_view> pseudo = {
        "proc",       "sysfs",    "devtmpfs", "devpts",   "cgroup",       "cgroup2",
        "securityfs", "debugfs",  "tracefs",  "pstore",   "bpf",          "mqueue",
        "hugetlbfs",  "configfs", "fusectl",  "autofs",   "binfmt_misc",  "efivarfs",
        "rpc_pipefs", "nsfs",     "ramfs",    "squashfs", "overlay_meta",
    };
    if (pseudo.count(type) != 0) return true;
    // Memory file systems are run-time state (/run, /dev/shm, ...), except the scratch /tmp.
    return type == "tmpfs" && root != "/tmp";
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A mount source that is no path, such as a network share's name, normally can't be resolved; it
// comes back unchanged and then matches no label.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Names under /dev/disk/by-label carry blanks and other bytes as "\xHH".
std::string UnescapeLabel(std::string_view name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // All four characters of an escape must be there. "My\x20Disk" gives "My Disk": the code
        // is 32, and i moves on by 3 here and by 1 in the loop.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string hex(name.substr(i + 2, 2));
            char* end = nullptr;
            const long code = std::strtol(hex.c_str(), &end, 16);
            // Both characters must have been read as the number; otherwise the backslash is kept
            // as an ordinary character.
            if (end == hex.c_str() + 2) {
                label += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        label += name[i];
    }
    return label;
}

// Returns the volume labels by the device they name.
std::map<std::string, std::string> LabelsByDevice() {
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return labels;
    while (const dirent* entry = ::readdir(directory)) {
        // Copied at once, since the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The entries are links to device nodes; resolving them gives the same form of path that
        // ListDrives looks up.
        labels[RealPath(folder + "/" + name)] = UnescapeLabel(name);
    }
    ::closedir(directory);
    return labels;
}

// Returns true when root is path or one of the directories above it.
bool Holds(std::string_view root, std::string_view path) {
    // "/" needs its own case: the test below would look for a second "/" right after it and refuse
    // "/home".
    if (root == "/") return !path.empty() && path.front() == '/';
    // The character after the root must be a separator, so "/home" holds "/home/u" but not
    // "/home2".
    return path.substr(0, root.size()) == root &&
           (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::vector<Drive> ListDrives() {
    std::vector<Drive> drives;
    FILE* mounts = ::setmntent("/proc/self/mounts", "r");
    if (mounts == nullptr) return {{"/", "", DriveKind::Fixed}};
    const std::map<std::string, std::string> labels = LabelsByDevice();
    mntent entry{};
    // getmntent_r puts the strings of an entry in this buffer and overwrites them with the next,
    // so whatever is kept must be copied.
    char buffer[4096];
    while (::getmntent_r(mounts, &entry, buffer, sizeof buffer) != nullptr) {
        const std::string root = entry.mnt_dir;
        struct statvfs space {};
        // The type is tested first, so pseudo file systems are never touched on disk. statvfs
        // serves just to show that the file system answers; its figures aren't used.
        if (IsPseudoFileSystem(entry.mnt_type, root) || !IsDirectory(root) ||
            ::statvfs(root.c_str(), &space) != 0)
            continue;
        // A directory can be mounted on more than once; the first entry of the table is kept.
        if (std::any_of(drives.begin(), drives.end(),
                        [&](const Drive& d) { return d.Root == root; }))
            continue;
        const auto label = labels.find(RealPath(entry.mnt_fsname));
        drives.push_back(
            {root, label != labels.end() ? label->second : std::string(), DriveKind::Fixed});
    }
    ::endmntent(mounts);
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.Root < b.Root; });
    return drives;
}

std::string DriveOf(std::string_view path) {
    // The longest mount point above path; "/" holds every full path.
    std::string best = "/";
    FILE* mounts = ::setmntent("/proc/self/mounts", "r");
    if (mounts == nullptr) return best;
    mntent entry{};
    char buffer[4096];
    while (::getmntent_r(mounts, &entry, buffer, sizeof buffer) != nullptr) {
        const std::string_view root = entry.mnt_dir;
        // With "/" and "/home" mounted, "/home/u" first matches "/" and then the longer "/home".
        // best is a string and copies the view before the buffer is reused.
        if (root.size() > best.size() && Holds(root, path)) best = root;
    }
    ::endmntent(mounts);
    return best;
}

std::string DriveText(const Drive& drive) {
    std::string text = drive.Root;
    if (!drive.Label.empty()) text += " [" + drive.Label + "]";
    return text;
}

}  // namespace talmiro
