#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace corvane {

// The one error type of the tool. Its text is exactly what the operator is shown.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // An error about the file at `path` whose text does not name it ("File not found").
  Error(const std::string& text, std::string path)
      : std::runtime_error(text), path_(std::move(path)) {}

  // The file the error is about when its text does not name it; empty otherwise.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace corvane
