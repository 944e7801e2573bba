#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

// A memo's lines as a string list sees them: an empty memo has none, and a line break at the
// very end adds no empty line.
std::vector<std::string> PlainTextLines(const QPlainTextEdit& memo);
void SetPlainTextLines(QPlainTextEdit& memo, const std::vector<std::string>& lines);
