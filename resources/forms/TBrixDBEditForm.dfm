// The edit-form base: its parts (BaseDS, the event proxy, the record/play banner) are made in code.
object BrixDBEditForm: TBrixDBEditForm
  Left = 0
  Top = 0
  ClientWidth = 600
  ClientHeight = 400
  Caption = 'BrixDBEditForm'
end
