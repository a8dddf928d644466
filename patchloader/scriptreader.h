// The patch script reader: hands the command handlers one token at a time (command words,
// parameters, free texts, patch data), counting lines and columns for the error reports,
// expanding tabs and skipping "#" comments. Every read leaves its outcome in ScriptErr; the
// reader never stops the program itself.
#pragma once
#include "pstring.h"

enum TScriptErr : uint8_t {
  SeNone = 0,
  SeOpen = 1,           // the script cannot be opened
  SeEnd = 2,            // the script ends where a token is expected
  SeNumber = 3,         // a number cannot be read or does not fit its size
  SeCommand = 4,        // a command stands where a parameter is expected (it stays pending)
  SeTooLong = 5,        // a token over 255 characters, or patch data over 256 bytes
  SeNotCommand = 6,     // a line starts with something other than "%"
  SeQuote = 7,          // a line end or the end of the script inside quotes
  SeEndOfLine = 8,      // a "%" or a word not first on its line where a command is expected
  SeWhitespace = 9,     // a closing quote followed by something other than a blank
};

extern uint8_t ScriptErr;
// The message for a ScriptErr value.
const char* ScriptErrorText(uint8_t err);

// Opens the script read-only and resets the reader; ScriptErr 1 when it cannot be opened.
void OpenScript(const TString& name);
void CloseScript();
// Position of the last token read (line from 1, column from 1; 1 and 0 before any token).
int16_t TokenLine();
int16_t TokenColumn();
// The segment that the "R" suffix of a patch data item adds.
void SetRelocSegment(uint16_t seg);

// The following command word, lower-cased ("%ext"); empty after an error.
void ReadCommand(TString& out);
// The following parameter, bare or quoted.
void ReadParam(TString& out);
// ReadParam, then ParseNumber; 0 when ReadParam failed (its ScriptErr stays).
int32_t ReadNumber();
// The following free text: blanks and line ends inside it kept, at its ends dropped.
void ReadText(TString& out);
// The data items of "%patch" (numbers with size and relocation suffixes, quoted strings) up to
// the following command; at most 256 bytes.
void ReadPatchData(uint16_t& count, uint8_t* buffer);

// A decimal number with an optional sign, or hexadecimal after "$" or "0x"; ScriptErr 3 and
// 0 when it is not one or does not fit 32 bits.
int32_t ParseNumber(const TString& s);
// A patch data item: a number with an optional "R" (relocate) and "W" or "L" size suffix.
void ParseSizedNumber(const TString& s, uint8_t& size, int32_t& value);
