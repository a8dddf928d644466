// The class library's exceptions, string and number conversions and file-name functions.
// Portable: no Windows headers. Every error is raised as an Exception (or a class derived from
// it), so that one handler catches everything the document and graphics code can raise.
#pragma once

#include <cstdint>
#include <string>

// Base of every exception the program raises; Message is what the user is shown.
class Exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    virtual ~Exception() = default;
    const std::string& message() const { return Message; }
    std::string Message;
};

// Stream errors of the chunk readers and writers.
class EStreamError : public Exception { public: using Exception::Exception; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EWriteError : public EStreamError { public: using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };
// An index or capacity of a list outside its range.
class EListError : public Exception { public: using Exception::Exception; };
// A checked string index outside the string: "Range check error".
class ERangeError : public Exception { public: using Exception::Exception; };
// A text that is not a number.
class EConvertError : public Exception { public: using Exception::Exception; };
// An image file that cannot be read.
class EInvalidGraphic : public Exception { public: using Exception::Exception; };

// The plain-text form: an error that is nothing but its message (the layer chunks, the undo
// history, "Bad format!").
class ETextError : public Exception { public: using Exception::Exception; };

// The Windows-error-code form (a failed OpenGL context call). Its message is the code in
// decimal, so a handler that shows Message shows the number.
class ECodeError : public Exception {
public:
    explicit ECodeError(int32_t code) : Exception(std::to_string(code)), Code(code) {}
    int32_t Code;
};

// Raises ERangeError "Range check error" unless 1 <= index <= s.size(), then returns the
// character at that 1-based index.
char CharAt(const std::string& s, int index);

std::string IntToStr(int64_t value);
// Decimal, optional sign, surrounding blanks refused; "$" prefix for hexadecimal. Raises
// EConvertError "'<text>' is not a valid integer value" for anything else or out of range.
int32_t StrToInt(const std::string& text);
// As StrToInt, but returns def instead of raising.
int32_t StrToIntDef(const std::string& text, int32_t def);
// printf-style formatting into a string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string UpperCase(const std::string& s);   // ASCII letters only
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);   // without regard to case
int CompareText(const std::string& a, const std::string& b); // <0, 0, >0, without regard to case
// 1-based position of the first occurrence of sub in s, 0 when absent (or sub is empty).
int Pos(const std::string& sub, const std::string& s);

// File names take "\" and ":" as separators, as on Windows; "/" counts as one too so that the
// native build handles host paths.
std::string ExtractFilePath(const std::string& name);  // up to and including the last separator
std::string ExtractFileName(const std::string& name);  // after the last separator
std::string ExtractFileExt(const std::string& name);   // from the last "." of the name, dot included
std::string ChangeFileExt(const std::string& name, const std::string& ext);
bool FileExists(const std::string& name);
