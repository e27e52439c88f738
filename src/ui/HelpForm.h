#pragma once
// The help viewer: the program's HTML pages (the "help" folder beside the program) with a contents
// list and a keyword index. The contents come from the pages' titles in "contents.txt" order; the
// keywords from "keywords.txt" (one "keyword|page.html" a line).
#include <QString>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace karst {

class THelpForm : public QWidget {
    Q_OBJECT
  public:
    explicit THelpForm(const QString& helpDirectory, QWidget* parent = nullptr);

    void ShowContents();      // opens on the contents page
    void ShowKeywordSearch(); // opens on the index with the search field focused

    QTabWidget* Tabs = nullptr;
    QListWidget* ContentsList = nullptr;
    QLineEdit* KeywordEdit = nullptr;
    QListWidget* KeywordList = nullptr;
    QTextBrowser* Browser = nullptr;

  private:
    struct Entry {
        QString text;
        QString page;
    };
    void Load();
    void OpenPage(const QString& page);
    void FilterKeywords(const QString& text);

    QString dir_;
    std::vector<Entry> contents_;
    std::vector<Entry> keywords_;
};

} // namespace karst
