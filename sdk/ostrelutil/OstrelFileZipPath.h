#pragma once

// The zip call of the utility library.
class OstrelFileZipPath
{
public:
    // Packs src into the zip file named by target (8-bit UTF-8 text, at most
    // 299 bytes in its 300-byte buffer). A file gives one entry with its
    // name; a folder gives its files and sub-folders, named relative to it.
    // Symbolic links are not stored, and the target itself is skipped when it
    // lies inside the source. The zip is written beside the target under a
    // temporary name and renamed into place on success, so after a failure
    // no file is left at the target. Returns 0 for success, -1 for failure.
    int zipFileToDirectory(const char *src, char target[300]);
};
