object FrmSelCol: TFrmSelCol
  Tag = 1
  Left = 0
  Top = 0
  ClientWidth = 1000
  ClientHeight = 600
  BorderWidth = 5
  Caption = 'Coloane vizibile in grila'
  KeyPreview = True
  Position = poScreenCenter
  OnShow = BrixDBEditFormShow
  OnResize = BrixTitleFormResize
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 990
    Height = 31
    Align = alTop
    Caption = 'Coloane vizibile in grila'
  end
  object PButtons: TPanel
    Left = 0
    Top = 540
    Width = 990
    Height = 50
    Align = alBottom
    BevelOuter = bvNone
    object btOK: TBrixButton
      Left = 4
      Top = 8
      Width = 110
      Height = 36
      Kind = mkOK
      Caption = 'O&K'
      Default = True
      TabOrder = 0
      OnClick = btOKClick
    end
    object BRefacere: TBrixButton
      Left = 126
      Top = 8
      Width = 110
      Height = 36
      Kind = mkExit
      Caption = '&Renunt'
      Cancel = True
      ModalResult = 2
      TabOrder = 1
    end
  end
  object PBaza: TPanel
    Left = 0
    Top = 31
    Width = 250
    Height = 509
    Align = alLeft
    BevelOuter = bvNone
    BorderWidth = 2
    object LBaza: TLabel
      Left = 2
      Top = 2
      Width = 246
      Height = 18
      Align = alTop
      AutoSize = False
      Caption = 'Coloane de baza'
    end
    object PEdit: TPanel
      Left = 2
      Top = 267
      Width = 246
      Height = 240
      Align = alBottom
      BevelOuter = bvNone
      object LColoana: TLabel
        Left = 4
        Top = 4
        Width = 238
        Height = 18
        AutoSize = False
        Caption = '?'
      end
      object LTitlu: TLabel
        Left = 4
        Top = 28
        Width = 70
        Height = 18
        AutoSize = False
        Caption = 'Titlu'
      end
      object eTit: TEdit
        Left = 70
        Top = 26
        Width = 172
        Height = 22
        TabOrder = 0
        OnExit = eTitExit
      end
      object LFormat: TLabel
        Left = 4
        Top = 56
        Width = 70
        Height = 18
        AutoSize = False
        Caption = 'Format'
      end
      object eFormat: TEdit
        Left = 70
        Top = 54
        Width = 172
        Height = 22
        TabOrder = 1
        OnExit = eFormatExit
      end
      object TBold: TCheckBox
        Left = 4
        Top = 84
        Width = 115
        Height = 20
        Caption = 'Titlu bold'
        AllowGrayed = True
        TabOrder = 2
        OnExit = TBoldExit
      end
      object CBold: TCheckBox
        Left = 125
        Top = 84
        Width = 115
        Height = 20
        Caption = 'Text bold'
        AllowGrayed = True
        TabOrder = 3
        OnExit = CBoldExit
      end
      object LObs: TLabel
        Left = 4
        Top = 110
        Width = 238
        Height = 18
        AutoSize = False
        Caption = 'Observatii'
      end
      object MObs: TMemo
        Left = 4
        Top = 130
        Width = 238
        Height = 104
        MaxLength = 250
        ScrollBars = ssVertical
        TabOrder = 4
        OnExit = MObsExit
      end
    end
    object Baza: TCheckListBox
      Left = 2
      Top = 20
      Width = 246
      Height = 247
      Align = alClient
      DragMode = dmAutomatic
      TabOrder = 0
      OnClick = BazaClick
      OnStartDrag = BazaStartDrag
      OnDragOver = BazaDragOver
      OnDragDrop = BazaDragDrop
      OnEndDrag = BazaEndDrag
    end
  end
  object PPrincipale: TPanel
    Left = 250
    Top = 31
    Width = 250
    Height = 509
    Align = alLeft
    BevelOuter = bvNone
    BorderWidth = 2
    object LPrincipale: TLabel
      Left = 2
      Top = 2
      Width = 246
      Height = 18
      Align = alTop
      AutoSize = False
      Caption = 'Coloane principale'
    end
    object Principale: TCheckListBox
      Left = 2
      Top = 20
      Width = 246
      Height = 487
      Align = alClient
      DragMode = dmAutomatic
      TabOrder = 0
      OnClick = BazaClick
      OnStartDrag = BazaStartDrag
      OnDragOver = BazaDragOver
      OnDragDrop = BazaDragDrop
      OnEndDrag = BazaEndDrag
    end
  end
  object PSecundare: TPanel
    Left = 500
    Top = 31
    Width = 250
    Height = 509
    Align = alLeft
    BevelOuter = bvNone
    BorderWidth = 2
    object LSecundare: TLabel
      Left = 2
      Top = 2
      Width = 246
      Height = 18
      Align = alTop
      AutoSize = False
      Caption = 'Coloane secundare'
    end
    object Secundare: TCheckListBox
      Left = 2
      Top = 20
      Width = 246
      Height = 487
      Align = alClient
      DragMode = dmAutomatic
      TabOrder = 0
      OnClick = BazaClick
      OnStartDrag = BazaStartDrag
      OnDragOver = BazaDragOver
      OnDragDrop = BazaDragDrop
      OnEndDrag = BazaEndDrag
    end
  end
  object PTertiare: TPanel
    Left = 750
    Top = 31
    Width = 250
    Height = 509
    Align = alLeft
    BevelOuter = bvNone
    BorderWidth = 2
    object LTertiare: TLabel
      Left = 2
      Top = 2
      Width = 246
      Height = 18
      Align = alTop
      AutoSize = False
      Caption = 'Coloane tertiare'
    end
    object Tertiare: TCheckListBox
      Left = 2
      Top = 20
      Width = 246
      Height = 487
      Align = alClient
      DragMode = dmAutomatic
      TabOrder = 0
      OnClick = BazaClick
      OnStartDrag = BazaStartDrag
      OnDragOver = BazaDragOver
      OnDragDrop = BazaDragDrop
      OnEndDrag = BazaEndDrag
    end
  end
end
