#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "FileReplacement.h"

class ExistingFile;

// The files of one export, each written under a temporary name beside its target and all
// put in place by Commit, so that a failed or stopped export leaves every file as it was.
// Files that were not committed are removed with the object, or by a termination signal
// (see TemporaryFiles). A device, a FIFO or a socket is never replaced: a file to be
// written in its place is refused, as is a file beside the output that is not the
// export's own (see OpenNamed and Stage). In use:
//
//     StagedFiles files;
//     FileReplacement* out = files.Open("model.obj");
//     if (out == nullptr || !out->Append(text) || !files.Commit("model.obj"))
//         tell(files.Error());
class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Opens path for writing: the file to write with Append, which stays this object's.
    // Null when path is refused or the file cannot be made; Error tells why.
    FileReplacement* Open(const std::string& path);
    // Opens for writing a file that output names by reference (its material library, its
    // buffer). A file of that name is replaced only when the present output names it
    // likewise, as an export to output made it; any other is refused.
    FileReplacement* OpenNamed(const std::string& path, const std::string& output, const std::string& reference);
    // Writes data (a copy of the texture, read from source) to path the same way; path is
    // left as it is when it is source itself. A file of that name is replaced only when it
    // holds the same bytes; any other is refused, as it may be another model's own texture.
    bool Stage(const std::string& path, const std::string& source, const char* data, std::size_t size);
    // Opens for writing a file that belongs to owner by its name (the .tx of a .fsd). A
    // file of that name is replaced only when owner is present, as the file that it
    // belongs to; any other is refused.
    FileReplacement* OpenBeside(const std::string& path, const std::string& owner);
    // Removes path with the commit, when it is there, as OpenBeside would replace it: a
    // file that belonged to the owner that the commit replaces.
    void Remove(const std::string& path, const std::string& owner);
    // Refuses the whole export for a reason of the writer's own (the model does not fit
    // the format): Commit then fails and Error gives reason as it is.
    void Refuse(const std::string& reason);
    // Gives every staged file its own name, the one named last last, so that last
    // appears only with all the files beside it. False, with Error() set, when any
    // write, sync or renaming failed, or a termination signal came meanwhile: every file
    // replaced by then is put back, and every new one removed. Once the files are in
    // place the export is done: termination signals are held back from then on, and
    // the process ends as it would have without them.
    bool Commit(const std::string& last);
    // What went wrong or was refused, with the file's name.
    std::string Error() const;
    // Error for a message about output, which names output already: without that name
    // where the error is about output itself.
    std::string ErrorAbout(const std::string& output) const;

private:
    struct Entry {
        // Removes its temporary file with the entry unless it was put in place.
        FileReplacement file;
        // The file that the target named before, kept under a hidden name until the commit
        // is whole, so that putting it back is committing it; no temporary where there was
        // none.
        FileReplacement backup;
        bool placed = false;
        // Whether the commit removes the target rather than giving it the staged file.
        bool removal = false;
        // Why the file is not written, when it was refused; empty otherwise.
        std::string refusal;
    };

    // Stages target unless refusal is given; null when refused or failed.
    FileReplacement* Add(const std::string& target, const std::string& refusal);
    // Whether every file is written whole and on the disk, and nothing refused.
    bool Ready();
    static std::string NodeRefusal(const ExistingFile& existing);
    static std::string BesideRefusal(const ExistingFile& existing, const std::string& owner);
    static bool Place(Entry& entry);
    static bool KeepBackup(Entry& entry);
    void PutBack();
    void DropBackups();

    std::list<Entry> staged;
    // The reason given to Refuse; empty while there is none.
    std::string writerRefusal;
};
