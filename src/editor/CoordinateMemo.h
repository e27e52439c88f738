#pragma once
// F9 in the main window: one line for the memo window with the current frame's name, the three
// coordinate read-outs as they stand and, for each axis, the previous F9's value minus this one
// (general format, 4 significant digits), all separated by tabs. The first F9 measures from 0. A
// read-out that is not a number counts as 0.
#include <array>
#include <string>

namespace karst {

class CoordinateMemo {
  public:
    std::string Line(const std::string& frameName, const std::string& x, const std::string& y,
                     const std::string& z);

  private:
    std::array<double, 3> previous_{};
};

} // namespace karst
