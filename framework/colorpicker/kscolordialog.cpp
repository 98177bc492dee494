/*
 * Runs the picker form modally, seeding it from Color and copying the chosen colour back only when
 * the form is accepted.
 */
#include "kscolordialog.h"

#include "ufrmcolordialog.h"

bool TksColorDialog::Execute(QWidget* Parent)
{
    TksColorDialogForm form(Parent);
    TksColor preset;
    preset.SetColor(Color);
    form.SetDialogColor(preset);
    if (form.exec() != QDialog::Accepted)
        return false;
    Color = form.DialogColor().Color;
    return true;
}
