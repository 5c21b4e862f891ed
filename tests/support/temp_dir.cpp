/*
 * Makes a uniquely named directory under TMPDIR, or /tmp when TMPDIR is unset or empty, and
 * deletes it with everything in it on destruction. write and read move whole files in binary mode
 * through file(name).
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace va::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varena-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer itself. If it fails, m_path stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace va::test
