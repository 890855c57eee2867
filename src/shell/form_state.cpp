/*
 * Commits open editors before reading the save flag, and signals a bulk reset at most once.
 */
#include "shell/form_state.h"

bool Form_State::Has_Unsaved_Edits()
{
    if (commit_) {
        // A copy survives if the callback replaces commit_.
        const auto commit = commit_;
        commit();
    }
    return save_;
}

void Form_State::Clear_Commands()
{
    const bool changed = save_ || delete_ || print_ || formOpen_;
    save_ = delete_ = print_ = formOpen_ = false;
    if (changed)
        emit Changed();
}

Form_State &Shown_Form()
{
    static Form_State *state = new Form_State;  // lives as long as the program
    return *state;
}
