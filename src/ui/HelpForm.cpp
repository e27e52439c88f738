/*
 * Shows local help pages in a browser pane beside two ways of choosing one: a contents list and a
 * keyword index filtered as the user types. The constructor builds the widgets, connects them and
 * then loads both tables from the help directory. Selecting a row in either list leads to
 * OpenPage, which points the browser at a file in that directory.
 */
#include "ui/HelpForm.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace karst {

namespace {

// Returns an empty table when the file can't be opened. A row needs exactly one bar: "zoom |
// view.html" gives {"zoom", "view.html"}, while a line with no bar or with two is dropped.
std::vector<QStringList> ReadTable(const QString& path) {
    std::vector<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() == 2) rows.push_back({parts[0].trimmed(), parts[1].trimmed()});
    }
    return rows;
}

} // namespace

THelpForm::THelpForm(const QString& helpDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), dir_(helpDirectory) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Karst Help"));
    resize(760, 520);
    auto* split = new QSplitter(this);
    Tabs = new QTabWidget(split);
    ContentsList = new QListWidget;
    Tabs->addTab(ContentsList, QStringLiteral("Contents"));
    auto* index = new QWidget;
    auto* il = new QVBoxLayout(index);
    KeywordEdit = new QLineEdit(index);
    KeywordEdit->setPlaceholderText(QStringLiteral("Type a keyword"));
    KeywordList = new QListWidget(index);
    il->addWidget(KeywordEdit);
    il->addWidget(KeywordList);
    Tabs->addTab(index, QStringLiteral("Index"));
    Browser = new QTextBrowser(split);
    Browser->setSearchPaths({dir_});
    split->setStretchFactor(1, 3);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(split);

    connect(ContentsList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when nothing is current. Otherwise it indexes contents_ directly, so the
        // list must keep the order of that vector.
        if (row >= 0 && row < static_cast<int>(contents_.size()))
            OpenPage(contents_[static_cast<std::size_t>(row)].page);
    });
    connect(KeywordEdit, &QLineEdit::textChanged, this, &THelpForm::FilterKeywords);
    connect(KeywordEdit, &QLineEdit::returnPressed, this, [this] {
        // Making the first match current opens its page through the handler below.
        if (KeywordList->count() > 0) KeywordList->setCurrentRow(0);
    });
    connect(KeywordList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) OpenPage(item->data(Qt::UserRole).toString());
    });
    Load();
}

void THelpForm::Load() {
    for (const QStringList& r : ReadTable(dir_ + QStringLiteral("/contents.txt")))
        contents_.push_back({r[0], r[1]});
    for (const QStringList& r : ReadTable(dir_ + QStringLiteral("/keywords.txt")))
        keywords_.push_back({r[0], r[1]});
    for (const Entry& e : contents_)
        ContentsList->addItem(e.text);
    FilterKeywords(QString());
}

void THelpForm::OpenPage(const QString& page) {
    Browser->setSource(QUrl::fromLocalFile(dir_ + QLatin1Char('/') + page));
}

void THelpForm::FilterKeywords(const QString& text) {
    KeywordList->clear();
    for (const Entry& e : keywords_) {
        // Matches prefixes only: "cam" keeps "Camera" but not "Save camera". Empty text keeps
        // every keyword.
        if (!text.isEmpty() && !e.text.startsWith(text, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(e.text, KeywordList);
        // The item carries its page because filtered rows don't line up with the indices of
        // keywords_.
        item->setData(Qt::UserRole, e.page);
    }
}

void THelpForm::ShowContents() {
    Tabs->setCurrentIndex(0);
    if (!contents_.empty()) {
        ContentsList->setCurrentRow(0);
        // Opened directly as well, since setCurrentRow signals nothing when row 0 is already
        // current, even if the browser has moved to another page.
        OpenPage(contents_.front().page);
    }
    show();
    raise();
}

void THelpForm::ShowKeywordSearch() {
    Tabs->setCurrentIndex(1);
    show();
    raise();
    KeywordEdit->setFocus();
}

} // namespace karst
