#pragma once
// TSaveProgressForm: the small window the exports show while they write, with the name of the
// frame being written and a bar from 0 to 100.
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;

namespace karst {

class TSaveProgressForm : public QWidget {
    Q_OBJECT
  public:
    explicit TSaveProgressForm(QWidget* parent = nullptr);
    // Before frame `done` of `total`: the bar shows done * 100 / total.
    void Step(int done, int total, const std::string& frameName);

    QLabel* FrameLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

} // namespace karst
