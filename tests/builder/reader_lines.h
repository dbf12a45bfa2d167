// The records of a built setup as the setup reader decodes them, one line each: the keyword,
// then name=value of every field (bytes in hexadecimal); file records with their destination
// and size. The reader's headers stay in their own file: its setup-header type shares a name
// with the builder's.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> ReaderLines(const char* setupPath);
