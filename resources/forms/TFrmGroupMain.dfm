object FrmGroupMain: TFrmGroupMain
  Left = 0
  Top = 0
  Width = 1305
  Height = 675
  Caption = 'BRXGroup'
  Position = poScreenCenter
end
