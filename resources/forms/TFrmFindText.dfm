object FrmFindText: TFrmFindText
  Left = 0
  Top = 0
  ClientWidth = 470
  ClientHeight = 122
  Caption = 'Cauta text in grila  = F4   (repeta ultima cautare = F5)'
  Color = clBtnFace
  KeyPreview = True
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 470
    Height = 22
    Align = alTop
    Caption = 'Cauta text in grila  = F4   (repeta ultima cautare = F5)'
  end
  object Label1: TLabel
    Left = 8
    Top = 36
    Width = 30
    Height = 17
    Caption = '&Text'
  end
  object Combo: TComboBox
    Left = 48
    Top = 32
    Width = 300
    Height = 24
    CharCase = ecUpperCase
    Sorted = True
    DropDownCount = 10
    TabOrder = 0
  end
  object SpeedButton1: TSpeedButton
    Left = 8
    Top = 66
    Width = 22
    Height = 22
    GroupIndex = 1
    Caption = '1'
  end
  object SpeedButton2: TSpeedButton
    Left = 8
    Top = 92
    Width = 22
    Height = 22
    GroupIndex = 1
    Down = True
    Caption = '2'
  end
  object SpeedButton3: TSpeedButton
    Left = 240
    Top = 66
    Width = 22
    Height = 22
    GroupIndex = 1
    Caption = '3'
  end
  object bFind: TButton
    Left = 34
    Top = 66
    Width = 200
    Height = 24
    Caption = '&Prima aparitie'
    ModalResult = 1
    TabOrder = 1
  end
  object BFindNext: TButton
    Left = 34
    Top = 92
    Width = 200
    Height = 24
    Caption = '&Urmatoarea aparitie'
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object bFindNextAll: TButton
    Left = 266
    Top = 66
    Width = 196
    Height = 24
    Caption = '&Cautare repetata'
    TabOrder = 3
  end
  object bHome: TButton
    Left = 356
    Top = 32
    Width = 106
    Height = 24
    Caption = '&Home'
    TabStop = False
    TabOrder = 5
  end
  object PEOF: TPanel
    Left = 266
    Top = 92
    Width = 100
    Height = 24
    BevelOuter = bvNone
    Visible = False
    object LEOF: TLabel
      Left = 4
      Top = 3
      Width = 90
      Height = 17
      Caption = '~Sfarsit !'
      Font.Color = clRed
      Font.Style = [fsBold]
      ParentFont = False
    end
  end
  object BCancel: TButton
    Left = 370
    Top = 92
    Width = 92
    Height = 24
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 4
  end
end
