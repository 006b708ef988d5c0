#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// A file written under a temporary name beside the file it replaces and then renamed over
// it, so that readers of the target find the old file or the new one, whole, and a
// failure leaves the target as it was. The temporary file is hidden (".NAME.XXXXXX") and
// gets the permissions of a new file (0666 less the umask), as the target would; a
// termination signal removes it (see TemporaryFiles).
class FileReplacement {
public:
    FileReplacement() = default;
    // Removes the temporary file when it was not put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Writes data to a new temporary file and puts it in target's place. False, with error
    // set, when any step fails; target is then as it was, and the temporary file is gone.
    bool Replace(const std::string& target, const std::string& data);
    // Writes data into the open file from offset on, through interruptions; false, with
    // errno set, when a write fails.
    static bool WriteAll(int descriptor, std::string_view data, off_t offset = 0);
    // The steps of Replace for a writer of its own: makes the empty temporary file for
    // target, which the writer then fills with Append (or opens by name), and renames it
    // over target.
    bool Create(const std::string& target);
    // Writes data after what was appended before. False, with error set and the
    // temporary file gone, when it fails or an earlier step did.
    bool Append(std::string_view data);
    // Makes what was written reach the disk, so that a file system that sets space aside
    // only when it writes back (delayed allocation) tells a full disk before the file
    // takes the target's name. False, with error set and the temporary file gone, when
    // it fails.
    bool Sync();
    bool Commit();
    // Removes the temporary file without putting it in place.
    void Discard();

    std::string target;
    // Empty before Create and once the file is in place or removed.
    std::string temporary;
    // The errno value of the first step that failed; 0 while none has.
    int error = 0;

private:
    bool Fail();

    int descriptor = -1;  // of the temporary file, from Create to Commit
    off_t appended = 0;
};
