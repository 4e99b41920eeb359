#pragma once
// Marks a dialog as busy for the length of one run: the buttons that would start a second run
// or close the dialog are disabled, and the dialog refuses to close (its run's wait window offers
// "&Abbrechen" instead). A run started while another is going is refused by begonnen().
//
//   if (!sperre_.frei()) return;           // nested start, e.g. a second OK from the keyboard
//   LaufSperre::Scope gesperrt(sperre_, {OKBtn, AbbrechenBtn});
//   ... the run ...                          // buttons enabled again when the scope ends
//   void reject() override { if (sperre_.frei()) QDialog::reject(); }

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <initializer_list>

class LaufSperre {
public:
    bool frei() const { return !laeuft_; }

    class Scope {
    public:
        Scope(LaufSperre& sperre, std::initializer_list<QWidget*> knoepfe) : sperre_(sperre)
        {
            sperre_.laeuft_ = true;
            for (QWidget* k : knoepfe) {
                if (k && k->isEnabled()) {
                    k->setEnabled(false);
                    gesperrt_.append(k);
                }
            }
        }
        ~Scope()
        {
            for (const QPointer<QWidget>& k : gesperrt_)
                if (k)
                    k->setEnabled(true);
            sperre_.laeuft_ = false;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LaufSperre& sperre_;
        QVector<QPointer<QWidget>> gesperrt_;
    };

private:
    bool laeuft_ = false;
};
