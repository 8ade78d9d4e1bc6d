#pragma once
// What the carver needs of the view it refreshes: one virtual Update that takes up the changed
// content of the view's bitmap and has it repainted. It runs on the GUI thread only.
class TControl {
public:
    virtual ~TControl() = default;
    virtual void Update() = 0;
};
