#pragma once

namespace documents {

class eSyntaxMemo;

// The todo notes of documents in "todo.ini" in the program folder, one section per
// file. Notes come back exactly as entered: texts the plain "text=0" form cannot hold
// are stored encoded, and plain entries written by earlier versions read as before.
void LoadTodoItems(eSyntaxMemo* document);
// Throws platform::IniWriteError ("Unable to write to %s").
void SaveTodoItems(eSyntaxMemo* document);

}  // namespace documents
