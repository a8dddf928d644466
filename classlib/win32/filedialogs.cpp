/*
 * Copies the component's properties into a request, hands it to the dialog service, and takes back
 * only the file name, only on success.
 */
#include "filedialogs.h"

#include "dialogs.h"

bool TOpenDialog::Execute()
{
    TFileDialogRequest request;
    request.Save = Save;
    request.Title = Title;
    request.Filter = Filter;
    request.DefaultExt = DefaultExt;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.Options = Options;
    if (!DialogService()->FileDialog(request))
        return false;
    FileName = request.FileName;
    return true;
}
