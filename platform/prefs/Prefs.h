#pragma once
// Stored settings: one SQLite database per device. Every write is committed at once;
// reads name an explicit default; a value stored with another type reads as the default. A key's
// value is read from the file once and then from memory until this store changes it: while open,
// the store is its file's only writer.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace tv {

class Log;

class Prefs {
public:
    // Opens (or creates) the database at `file`. Only a file that is not a database or fails its
    // integrity check is renamed aside (".corrupt-<n>"), reported on `log`, and replaced by a fresh
    // one. A file that cannot be written is opened read-only: values read as stored, writes fail.
    // When no database can be used at all, the store works in memory and says so on `log`.
    Prefs(const std::filesystem::path& file, Log* log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    // A write that did not reach the file fails with the key and the reason (logged once per kind
    // of failure); the value is still kept in memory, so this run reads it back.
    Result<void> SetInt(const std::string& key, int32_t value);
    Result<void> SetFloat(const std::string& key, float value);
    Result<void> SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    Result<void> DeleteKey(const std::string& key);
    Result<void> DeleteAll();
    // Checkpoints the write-ahead log into the main file.
    void Flush();

    const std::filesystem::path& file() const { return file_; }
    bool inMemory() const { return inMemory_; }
    // The file could be read but not written.
    bool readOnly() const { return readOnly_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    bool inMemory_ = false;
    bool readOnly_ = false;
};

}  // namespace tv
