// TStatusBar: the system's status bar, aligned to the bottom of its parent by default. Either
// a row of panels, each of its own width with a text (the last one takes what is left of the
// bar), or one simple text across the whole bar. Changes show at once.
//
// Errors: a panel index outside 0..PanelCount - 1 raises EListError "List index out of bounds
// (%d)"; creating the window raises ECodeError when the system refuses it.
#pragma once

#include <string>
#include <vector>

#include "wincontrol.h"

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);

    int PanelCount() const { return int(FPanels.size()); }
    // Adds a panel at the right end; returns its index.
    int AddPanel(int width, const std::string& text = "");
    const std::string& PanelText(int index) const;
    void SetPanelText(int index, const std::string& text);
    int PanelWidth(int index) const;
    void SetPanelWidth(int index, int width);

    // One text across the bar in place of the panels (which keep their texts meanwhile).
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool simple);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& text);

    // The grip in the bottom right corner; read when the window is made.
    bool SizeGrip = true;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;

private:
    struct Panel {
        int Width;
        std::string Text;
    };
    const Panel& At(int index) const;
    void UpdateParts();
    void UpdateText(int index);

    std::vector<Panel> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
};
