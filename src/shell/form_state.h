#pragma once
// The record of the registration form's state: which registration it shows,
// whether that holds unsaved edits, and what may be saved, deleted or
// printed. The record store, the form window and the grids set and read it;
// the main window follows it (Changed) to set SAVE, DEL, PRINT, NEW and the
// registration menu. It is kept whether or not a main window is loaded.
#include <QObject>
#include <QString>

#include <functional>

class Form_State : public QObject {
    Q_OBJECT
public:
    // The number under which the registration on the form was loaded or
    // first numbered; empty for a new registration until it gets a number
    // (Cur_DJH names it). Setting it tells no one: nothing follows the
    // number but the code that reads it.
    QString djh;

    // What the commands may do with the registration shown: SAVE (on once
    // the registration holds an edit not yet saved), DEL and PRINT.
    bool Can_Save() const { return save_; }
    bool Can_Delete() const { return delete_; }
    bool Can_Print() const { return print_; }
    void Set_Can_Save(bool on) { Set(save_, on); }
    void Set_Can_Delete(bool on) { Set(delete_, on); }
    void Set_Can_Print(bool on) { Set(print_, on); }
    // Whether the form window is loaded and has been activated (NEW shows
    // pressed and 固体停办资源储量登记 is off meanwhile).
    bool Form_Open() const { return formOpen_; }
    void Set_Form_Open(bool open) { Set(formOpen_, open); }

    // Whether the registration shown holds unsaved edits: an edit taken
    // into the form (SAVE on), or a value typed into an open editor (a
    // coordinate grid's cell) that differs from its cell. The open editor
    // is committed first, as leaving it does, so that the value counts.
    bool Has_Unsaved_Edits();
    // Registered by the part that has open editors: commits every open
    // editor whose value changed (which turns SAVE on).
    void Set_Open_Edit_Commit(std::function<void()> commit) { commit_ = std::move(commit); }

    // The commands off and the form window not open (the number stays; the
    // commit of open editors stays registered).
    void Clear_Commands();

signals:
    // Any of the commands' states or Form_Open changed.
    void Changed();

private:
    void Set(bool &flag, bool on)
    {
        if (flag == on)
            return;
        flag = on;
        emit Changed();
    }
    bool save_ = false, delete_ = false, print_ = false, formOpen_ = false;
    std::function<void()> commit_;
};

// The one record of the form's state.
Form_State &Shown_Form();
