#pragma once
// Column header with the filter row beneath the titles: one line edit per section, kept under
// its column while columns are resized, moved or scrolled. Typing is debounced; filterChanged()
// is emitted once the user paused, only when a text really changed.

#include <QHeaderView>
#include <QMap>
#include <QTimer>
#include <QVector>

class QLineEdit;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterRowVisible(bool visible);
    bool filterRowVisible() const { return filterVisible_; }
    // Texts by model column.
    QString text(int column) const;
    void setText(int column, const QString& text);
    void clearTexts();
    // Marks a refused text (red, with the message as hint); an empty message clears the mark.
    void setRefusal(int column, const QString& message);
    QLineEdit* editor(int column) const { return editors_.value(column); }

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

signals:
    void filterChanged();

protected:
    void updateGeometries() override;

private:
    void applyTexts();
    void rebuild();
    void place();
    int titleHeight() const;

    QVector<QLineEdit*> editors_;
    QVector<QString> applied_;
    bool filterVisible_ = true;
    QTimer debounce_;
};
