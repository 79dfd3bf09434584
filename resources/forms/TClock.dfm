object Clock: TClock
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Asteapta...'
  ClientWidth = 130
  ClientHeight = 155
  Color = clWhite
  Position = poScreenCenter
  PixelsPerInch = 96
  object LabelClock: TLabel
    Left = 0
    Top = 25
    Width = 130
    Height = 130
    Align = alClient
    Alignment = taCenter
    Layout = tlCenter
    AutoSize = False
    Caption = #8987
    Font.Height = -72
    Font.Name = 'DejaVu Sans'
    Transparent = True
  end
end
