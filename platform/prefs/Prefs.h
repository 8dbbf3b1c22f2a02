#pragma once
// Stored settings: one SQLite database per device. Every write is committed at once;
// reads name an explicit default; a value stored with another type reads as the default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tv {

class Log;

class Prefs {
public:
    // Opens (or creates) the database at `file`. A file that cannot be opened or is corrupt is
    // renamed aside (".corrupt-<n>"), reported on `log`, and a fresh database takes its place.
    // When even a fresh database cannot be made, the store works in memory and says so on `log`.
    Prefs(const std::filesystem::path& file, Log* log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Checkpoints the write-ahead log into the main file.
    void Flush();

    const std::filesystem::path& file() const { return file_; }
    bool inMemory() const { return inMemory_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    bool inMemory_ = false;
};

}  // namespace tv
