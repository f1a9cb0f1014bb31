// A profile file path and section, and the program's own directory.
#pragma once
#include <cstddef>

class CFileProfile {
public:
    CFileProfile();
    virtual ~CFileProfile();

    // flag 0: the file lies in the program directory; else the name is the path.
    void Open(const char* fileName, const char* sectionName, int flag);
    int WriteInt(const char* entry, int value);
    int ReadInt(const char* entry);  // -1 when missing
    int WriteString(const char* entry, const char* text);
    int ReadString(const char* entry, char* out);  // out has 1024 characters; "NULL" when missing
    int WriteStruct(const char* entry, const void* data, int size);
    int ReadStruct(const char* entry, void* data, int size);
    // Directory of the running executable, ending in '/'. Returns 0.
    int GetProgramDirectory(char* out, int size);

    const char* Path() const { return path; }
    const char* Section() const { return section; }

private:
    char path[1024];
    char section[1024];
};

// 1 when a directory search for path finds an entry, else 0.
int FileExists(const char* path);
