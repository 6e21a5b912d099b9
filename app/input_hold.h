// The operator's input kept for later while the GUI thread waits in a request of its own.
#pragma once

// While one lives in the GUI thread, the window system's user input (keys, mouse, wheel,
// touch, a window's close) goes to no widget, whoever processes events meanwhile: a slot
// that calls processEvents() included. When the last one goes, what was kept goes back to
// the head of the window system's queue, in the order it came, ahead of what came since,
// and the event loop serves it as it would have. Meanwhile the window shows the busy cursor,
// so that the operator sees that the input waits. Nothing that runs meanwhile may wait for
// the operator (a modal dialog would get no input). Made in the GUI thread only.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};
