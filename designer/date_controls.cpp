/*
 * Looks the date control up by name on each call and reads one layout value from it; a name the
 * lookup can't resolve reads as empty or zero.
 */
#include "designer/date_controls.h"

#include "fields/sdatebox.h"

namespace tw::designer {

QString SDateBoxParts::ctlSplit(const QString &controlName) const
{
    const fields::SDateBox *d = find_(controlName);
    return d ? d->ctlSplit() : QString();
}

int SDateBoxParts::labelWidth(const QString &controlName) const
{
    const fields::SDateBox *d = find_(controlName);
    return d ? d->labelWidth() : 0;
}

QString SDateBoxParts::dateType(const QString &controlName) const
{
    const fields::SDateBox *d = find_(controlName);
    return d ? d->dateType() : QString();
}

} // namespace tw::designer
