#pragma once
// The shared right-click menu of book windows lives with the books.
#include "books/frame/BookCommands.h"
