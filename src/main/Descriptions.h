#pragma once
// The image descriptions file "zelta.txt": the text of photograph n is the lines
// after the first line holding "No:n" up to the line holding "No:n+1". Lines are
// read in pieces of at most 253 characters, as the file was always read, so a long
// line still comes out whole: only its last piece carries the line end. The
// marker test is a plain substring test, so "No:1" also matches "No:10"; the first
// match in file order wins.
#include <string>
#include <string_view>

inline constexpr const char* MissingDescriptionsText = "Description file ZELTA.TXT is missing!";
// The text buffer held 10000 bytes with its terminating zero.
constexpr size_t MaxDescriptionLength = 9999;

// The description of photograph n from the bytes of a descriptions file (ANSI,
// lines ended by CR LF; a lone CR or LF also ends a line; a Ctrl-Z ends the file).
// Every line carries CR LF in the result.
std::string DescriptionFromText(std::string_view text, int n);
// From "zelta.txt" beside the photographs (PhotoDir()); the missing-file text when absent.
// The result is ANSI as in the file.
std::string ReadImageDescription(int n);
