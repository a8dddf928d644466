// The notice window: a small borderless window that stays on top, centred over the main
// window, and shows one line such as "Please wait..." while a long operation runs. It is made
// once at program start (frmLabel) and lives until the program ends, hidden except while a
// notice shows. A notice is not modal and takes neither the activation nor the focus.
#pragma once

#include <string>

#include "forms.h"
#include "label.h"
#include "panel.h"

class TfrmLabel : public TForm {
public:
    explicit TfrmLabel(TComponent* owner);

    // Shows the text with a margin of lb's left edge on both sides, and paints the window at
    // once. Only this window is painted: no other message is handled, so nothing else of the
    // program runs in the middle of the operation that shows the notice.
    void ShowNotice(const std::string& text);
    // Hides the window; nothing happens when no notice shows.
    void HideNotice();

    TPanel* Panel1;
    TLabel* lb;
};

extern TfrmLabel* frmLabel;

// The program's notice, through frmLabel; both do nothing while frmLabel does not exist.
void ShowNotice(const std::string& text);
void HideNotice();
