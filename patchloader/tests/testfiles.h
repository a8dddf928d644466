// A fresh temporary folder per test, made current while the test runs, with helpers to write
// and read its files.
#pragma once
#include <string>

class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeFolder(const std::string& name) const;

private:
  std::string path_, previous_;
};
