/*
 * Takes the identity from stat, which follows symbolic links, so a link compares equal to its
 * target.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

FileIdentity FileIdentity::Of(const std::string& path) {
    struct stat status {};
    // Two paths that stat fails on compare equal, both having the default identity.
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, S_ISREG(status.st_mode)};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           regular == other.regular;
}
