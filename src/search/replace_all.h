// Replace All in one replacement of the control's text.
#pragma once
#include <string_view>

struct OneStepResult {
    bool applied = false;              // false: this text needs the stepwise way
    int count = 0;
    bool stoppedAtFinalBreak = false;
};

// Finds every occurrence from `from` on with the control's own matching rules,
// builds the replaced text and puts it in with one undoable replacement, leaving
// the selection where replacing occurrence by occurrence would leave it.
// Throws std::bad_alloc when the copies of the text do not fit; the text is
// then as it was.
OneStepResult ReplaceAllInOneStep(long from, std::string_view find, std::string_view replace,
                                  bool wholeWord, bool matchCase, bool lineBreakMode);

// The same over the whole store of a windowed document, from control
// position `from` to the document's end, streamed (control/window.h
// WindowTransform). `done` false: cancelled, refused or failed (said), and
// nothing changed.
struct StoreReplaceResult {
    bool done = false;
    int count = 0;
    bool stoppedAtFinalBreak = false;
};
StoreReplaceResult ReplaceAllInStore(long from, std::string_view find, std::string_view replace, bool wholeWord,
                                     bool matchCase, bool lineBreakMode);
