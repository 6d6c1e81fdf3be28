#pragma once

// Synthetic input through the X server's XTEST extension, as a user's
// devices would give it (on the display GTK opened). Key symbols are X's
// (the same values as GDK_KEY_*). X11's headers stay in the .cpp: their
// macros clash with everything.
namespace XTestInput {

void MovePointer(int screenX, int screenY);
void Button(unsigned button, bool down);
// `count` presses and releases of `button` sent in one go (2: a double click).
void Click(unsigned button, int count);
void Key(unsigned long keysym, bool down);

}  // namespace XTestInput
