// The map-size edits of the project properties and map resize dialogs: digits only, and a side
// outside 1..512 (or no number) falls back to the last valid side, which each edit keeps in its
// Tag. Enter checks and keeps the text, Escape brings the last valid side back; both select the
// whole text. Nothing here raises.
#pragma once

#include <string>

class TEdit;

// True, with the number, when text is a whole number in 1..512.
bool ValidSide(const std::string& text, int& value);
// The edits' key press: drops every key but digits, Backspace, Enter and Escape.
void SizeEditKeyPress(TEdit* edit, char& key);
// The edits' exit: a valid side becomes the last valid one, anything else is replaced by it.
void SizeEditExit(TEdit* edit);
