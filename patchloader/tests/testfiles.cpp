/*
 * Moves the whole process into a new folder under /tmp for the object's lifetime, so relative
 * names given to the helpers resolve there; a failed chdir or rm aborts the run.
 */
#include "testfiles.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

TTempFolder::TTempFolder() {
  char buf[4096];
  previous_ = getcwd(buf, sizeof buf);
  // mkdtemp replaces the six X characters in place, so the template has to be a writable array.
  char tmpl[] = "/tmp/ploder-test-XXXXXX";
  path_ = mkdtemp(tmpl);
  if (chdir(path_.c_str()) != 0) abort();
}

TTempFolder::~TTempFolder() {
  if (chdir(previous_.c_str()) != 0) abort();
  std::string cmd = "rm -rf '" + path_ + "'";
  if (system(cmd.c_str()) != 0) abort();
}

void TTempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string TTempFolder::Read(const std::string& name) const {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TTempFolder::Exists(const std::string& name) const {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

void TTempFolder::MakeFolder(const std::string& name) const { mkdir(name.c_str(), 0755); }
