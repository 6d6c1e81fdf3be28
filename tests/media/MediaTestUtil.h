#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers shared by the media tests: a private temporary folder per test and
// raw PCM files.

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Path of a file inside the folder (UTF-8 and wide forms).
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  std::wstring WFile(const std::string& name) const;

 private:
  std::string m_path;
};

std::wstring Widen(const std::string& utf8);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

void WriteSamples(const std::string& path, const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> ReadSamples(const std::string& path);
