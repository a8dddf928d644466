// TUpDown: the pair of arrow buttons over the system's up-down class, bound to an edit that
// shows its position. A click on an arrow (or an arrow key in the edit) takes the number the
// edit holds now, steps it by one within Min..Max and writes it into the edit as the user's
// change (the edit's OnChange runs); setting Position in code writes the edit's text without
// OnChange. Binding places the buttons at the edit's right edge. Nothing here raises beyond
// what creating a window raises (ECodeError).
#pragma once

#include "wincontrol.h"

class TEdit;

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* owner);

    TEdit* Associate() const { return FAssociate; }
    // Binds the edit (on the same parent) and shows the position in it; null unbinds.
    void SetAssociate(TEdit* edit);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max);
    void SetMin(int v) { SetRange(v, FMax); }
    void SetMax(int v) { SetRange(FMin, v); }
    // The position last set or stepped (clamped to the range).
    int Position() const { return FPosition; }
    void SetPosition(int position);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;

private:
    void PlaceBesideAssociate();
    TEdit* FAssociate = nullptr;
    int FMin = 0, FMax = 100, FPosition = 0;
};
