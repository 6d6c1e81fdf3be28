#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/CTempFolder.h"

// Helpers shared by the media tests: wide paths in a test's folder and raw
// PCM files.

std::wstring WFile(const CTempFolder& dir, const std::string& name);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

void WriteSamples(const std::string& path, const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> ReadSamples(const std::string& path);
