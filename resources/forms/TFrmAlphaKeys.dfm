object FrmAlphaKeys: TFrmAlphaKeys
  Left = 0
  Top = 0
  ClientWidth = 850
  ClientHeight = 372
  Caption = 'Tastatura'
  Color = clPaper
  KeyPreview = True
  PixelsPerInch = 120
  DynamicWidth = True
  object BrixTitleBar1: TBrixTitleBar
    Tag = 1
    Left = 0
    Top = 0
    Width = 850
    Height = 34
    Align = alTop
    Color = clWhite
    IconStyle = isVert
  end
  object PTop: TPanel
    Left = 0
    Top = 34
    Width = 850
    Height = 80
    Align = alTop
    BevelOuter = bvNone
    Color = clPaper
    object PBuffer: TPanel
      Left = 0
      Top = 0
      Width = 850
      Height = 80
      Align = alClient
      BevelOuter = bvNone
      Color = clPaper
    end
    object PButt: TPanel
      Left = 0
      Top = 0
      Width = 850
      Height = 80
      Align = alClient
      BevelOuter = bvNone
      Color = clPaper
      Visible = False
    end
  end
  object PAlphaPad: TPanel
    Left = 0
    Top = 114
    Width = 850
    Height = 258
    Align = alClient
    BevelOuter = bvNone
    Color = clPaper
  end
  object PNumPad: TPanel
    Left = 0
    Top = 114
    Width = 850
    Height = 258
    Align = alClient
    BevelOuter = bvNone
    Color = clPaper
    Visible = False
  end
  object PDatePick: TPanel
    Left = 0
    Top = 114
    Width = 850
    Height = 258
    Align = alClient
    BevelOuter = bvNone
    Color = clPaper
    Visible = False
    object PTime: TPanel
      Left = 0
      Top = 0
      Width = 175
      Height = 258
      Align = alLeft
      BevelOuter = bvNone
      Color = clPaper
    end
  end
end
