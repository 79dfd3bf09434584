object EInputText: TEInputText
  Left = 0
  Top = 0
  ClientWidth = 722
  ClientHeight = 202
  Caption = 'Introducere'
  Color = clPaper
  Constraints.MinWidth = 650
  Constraints.MinHeight = 200
  Constraints.MaxHeight = 220
  PixelsPerInch = 120
  DynamicWidth = True
  object BrixTitleBar1: TBrixTitleBar
    Tag = 1
    Left = 0
    Top = 0
    Width = 722
    Height = 34
    Align = alTop
    Color = clWhite
    IconStyle = isVert
  end
  object PEdit: TPanel
    Left = 0
    Top = 34
    Width = 722
    Height = 74
    Align = alTop
    BevelOuter = bvNone
    Color = clPaper
    object PLabel: TPanel
      Left = 10
      Top = 14
      Width = 430
      Height = 45
      Anchors = [akLeft, akTop, akRight]
      Alignment = taLeftJustify
      BevelOuter = bvNone
      Color = clPaper
      Font.Color = clWhite
      Font.Height = -19
      Font.Style = [fsBold]
      ParentFont = False
    end
    object AE: TBrixActiveEdit
      Left = 452
      Top = 14
      Width = 260
      Height = 45
      Anchors = [akTop, akRight]
      BorderStyle = bsNone
      Font.Height = -24
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 0
    end
  end
  object BOk: TBrixTouchButton
    Left = 222
    Top = 122
    Width = 127
    Height = 62
    Caption = 'O&K'
    Default = True
    ModalResult = 1
    Kind = mkOK
    Color = clGrid
    UseBorderColor = True
    UsedBorderColor = clWhite
    TabOrder = 1
  end
  object BRenunt: TBrixTouchButton
    Left = 373
    Top = 122
    Width = 127
    Height = 62
    Caption = '&Renunt'
    Cancel = True
    ModalResult = 2
    Kind = mkCancel
    Color = clGrid
    UseBorderColor = True
    UsedBorderColor = clWhite
    TabOrder = 2
  end
end
