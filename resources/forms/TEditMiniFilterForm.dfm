object EditMiniFilterForm: TEditMiniFilterForm
  Left = 0
  Top = 0
  ClientWidth = 380
  ClientHeight = 196
  Caption = 'Caut inregistrari care au :'
  Color = clPaper
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 380
    Height = 22
    Align = alTop
    Caption = 'Caut inregistrari care au :'
  end
  object PDisplayName: TPanel
    Left = 0
    Top = 22
    Width = 380
    Height = 24
    Align = alTop
    Alignment = taLeftJustify
    BevelOuter = bvNone
    Color = clPaper
    Font.Color = clWhite
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Pozitie: TBrixActiveListBox
    Left = 6
    Top = 52
    Width = 176
    Height = 104
    ItemHeight = 20
    TabOrder = 0
  end
  object EEgal: TBrixActiveEdit
    Tag = 1
    Left = 188
    Top = 52
    Width = 186
    Height = 20
    TabOrder = 1
  end
  object EDiferit: TBrixActiveEdit
    Tag = 1
    Left = 188
    Top = 72
    Width = 186
    Height = 20
    TabOrder = 2
  end
  object EMaiMare: TBrixActiveEdit
    Tag = 1
    Left = 188
    Top = 92
    Width = 186
    Height = 20
    TabOrder = 3
  end
  object EMaiMic: TBrixActiveEdit
    Tag = 1
    Left = 188
    Top = 112
    Width = 186
    Height = 20
    TabOrder = 4
  end
  object EStart: TBrixActiveEdit
    Left = 188
    Top = 132
    Width = 90
    Height = 20
    TabOrder = 5
  end
  object EEnd: TBrixActiveEdit
    Tag = 2
    Left = 284
    Top = 132
    Width = 90
    Height = 20
    TabOrder = 6
  end
  object BOK: TBrixNiceButton
    Left = 188
    Top = 164
    Width = 90
    Height = 26
    Caption = 'O&k'
    ModalResult = 1
    Kind = mkOK
    TabStop = False
  end
  object BCancelClose: TBrixNiceButton
    Left = 284
    Top = 164
    Width = 90
    Height = 26
    Caption = '&Renunta'
    ModalResult = 2
    Kind = mkBlueClose
    TabStop = False
  end
end
