#pragma once
// File names as bytes, for names that are not UTF-8 (Latin-1's "caf\xe9"): Qt names files by
// text, and QFile, QDir and QTemporaryDir cannot make, open, list or remove such a file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder that goes with all it holds, names of any bytes too.
class BytesFolder : public QTemporaryDir {
public:
    BytesFolder() = default;
    ~BytesFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(Path(), error);
    }
    BytesFolder(const BytesFolder&) = delete;
    BytesFolder& operator=(const BytesFolder&) = delete;

    std::string Path() const { return QFile::encodeName(path()).toStdString(); }
    // name in the folder, its bytes as they are (an empty name gives the folder).
    std::string PathOf(const std::string& name) const
    {
        return name.empty() ? Path() : Path() + "/" + name;
    }
};

// Writes bytes to the file at path; its path.
inline std::string WriteBytesAt(const std::string& path, const QByteArray& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.constData(), std::streamsize(bytes.size()));
    file.close();
    EXPECT_TRUE(file.good()) << path;
    return path;
}

// Makes the folder at path; its path.
inline std::string MakeFolderAt(const std::string& path)
{
    std::error_code error;
    EXPECT_TRUE(std::filesystem::create_directory(path, error)) << path << ": " << error.message();
    return path;
}

// The names in folder, sorted, as the bytes they are.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
