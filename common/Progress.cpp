#include "Progress.h"

#include <algorithm>

// Range and position behave as a progress bar's: a position outside the range is
// refused, and a range that leaves the position outside resets it to below the minimum.
void Progress::SetRange(int low, int high) {
    minimum = low;
    maximum = std::max(low, high);
    if (position < minimum || position > maximum)
        position = minimum - 1;
    Refresh();
}

void Progress::SetPos(int value) {
    if ((value < minimum || value > maximum) && (minimum != 0 || maximum != 0))
        return;
    position = value;
    Refresh();
}

void Progress::SetStep(int size) {
    step = size;
}

void Progress::StepIt() {
    const int span = maximum - minimum;
    int next = position + step;
    if (next > maximum)
        next = span > 0 ? minimum + (next - minimum) % span : minimum;
    SetPos(next);
}

void Progress::SetWindowText(const std::string& text) {
    caption = text;
    CaptionChanged();
}

int Progress::GetPos() const {
    return position;
}

std::string Progress::GetWindowText() const {
    return caption;
}
