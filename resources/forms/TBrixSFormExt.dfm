object BrixSFormExt: TBrixSFormExt
  Left = 0
  Top = 0
  ClientWidth = 900
  ClientHeight = 560
  Color = clWhite
  KeyPreview = True
  object TitleBar: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 900
    Height = 30
    Align = alTop
  end
  object BMin: TBrixButton
    Left = 810
    Top = 2
    Width = 26
    Height = 26
    Anchors = [akTop, akRight]
    Caption = '_'
    Hint = 'Minimize'
    ShowHint = True
    TabStop = False
    Visible = False
  end
  object BMax: TBrixButton
    Left = 840
    Top = 2
    Width = 26
    Height = 26
    Anchors = [akTop, akRight]
    Caption = '[]'
    Hint = 'Maximize'
    ShowHint = True
    TabStop = False
  end
  object BCloseMic: TBrixButton
    Left = 870
    Top = 2
    Width = 26
    Height = 26
    Anchors = [akTop, akRight]
    Caption = '&e'
    Hint = 'Inchide'
    ShowHint = True
    Cancel = True
    TabStop = False
    ModalResult = 2
  end
  object PToolbar: TPanel
    Left = 0
    Top = 30
    Width = 900
    Height = 56
    Align = alTop
    BevelOuter = bvNone
    Color = clWhite
    object BAdaug: TBrixButton
      Left = 4
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Adaug'
      Hint = 'Adaugare#<Alt A>'
      ShowHint = True
      TabStop = False
    end
    object BEdit: TBrixButton
      Left = 118
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Detalii'
      Hint = 'Detalii#<Alt D>'
      ShowHint = True
      TabStop = False
    end
    object BDelete: TBrixButton
      Left = 232
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Sterg'
      Hint = 'Stergere#<Alt S>'
      ShowHint = True
      TabStop = False
    end
    object BSpecial2: TBrixButton
      Left = 346
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Toate'
      Hint = 'Special'
      ShowHint = True
      TabStop = False
      Visible = False
    end
    object BSpecial1: TBrixButton
      Left = 460
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Retry'
      Hint = 'Specific'
      ShowHint = True
      TabStop = False
      Visible = False
    end
    object BSpecial3: TBrixButton
      Left = 574
      Top = 4
      Width = 110
      Height = 48
      Caption = '&Retry'
      Hint = 'Specific'
      ShowHint = True
      TabStop = False
      Visible = False
    end
  end
  object PFilter: TPanel
    Left = 0
    Top = 86
    Width = 900
    Height = 52
    Align = alTop
    BevelOuter = bvNone
    Color = clWhite
    object PFilterBar: TPanel
      Left = 0
      Top = 0
      Width = 900
      Height = 24
      Align = alTop
      BevelOuter = bvNone
      Color = clWhite
      object BFilter: TBrixButton
        Left = 2
        Top = 0
        Width = 30
        Height = 24
        Caption = '&F'
        Hint = 'Filtrare#inregistrari#<Alt F>'
        ShowHint = True
        TabStop = False
      end
      object BSearch: TBrixButton
        Left = 34
        Top = 0
        Width = 30
        Height = 24
        Caption = '&C'
        Hint = 'Cautare#complexa#<Alt C>'
        ShowHint = True
        TabStop = False
      end
      object LAll: TBrixActiveLabel
        Left = 70
        Top = 3
        Width = 700
        Height = 18
        AutoSize = False
        Caption = '  @11Introdu conditia FILTRU pentru inregistrarile dorite !'
        IsFormated = True
      end
      object PFirstFilter: TPanel
        Left = 600
        Top = 0
        Width = 200
        Height = 24
        Anchors = [akTop, akRight]
        BevelOuter = bvNone
        Caption = 'Enter = filtrare'
      end
      object BFindText: TBrixButton
        Tag = 1
        Left = 810
        Top = 0
        Width = 40
        Height = 24
        Anchors = [akTop, akRight]
        Caption = 'F4'
        Hint = 'Cauta text#<F4>'
        ShowHint = True
        TabStop = False
      end
      object BFindTextNext: TBrixButton
        Tag = 1
        Left = 854
        Top = 0
        Width = 40
        Height = 24
        Anchors = [akTop, akRight]
        Caption = 'F5'
        Hint = 'Repeta cautarea#<F5>'
        ShowHint = True
        TabStop = False
      end
    end
    object GFilter: TStringGrid
      Left = 0
      Top = 24
      Width = 900
      Height = 28
      Align = alClient
      ColCount = 2
      RowCount = 1
      FixedRows = 0
      DefaultRowHeight = 24
      ScrollBars = ssNone
      TabOrder = 1
    end
  end
  object Grid: TBrixDBSearchGridExt
    Tag = 101
    Left = 0
    Top = 138
    Width = 900
    Height = 422
    Align = alClient
    Color = 13289653
    TabOrder = 0
  end
  object PopupMenu1: TPopupMenu
    object Adaug1: TMenuItem
      Caption = '&Adaug'
    end
    object Detalii1: TMenuItem
      Caption = '&Detalii'
    end
    object Sterg1: TMenuItem
      Caption = '&Sterg'
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Anulare1: TMenuItem
      Caption = 'Anulare filtru'
    end
    object Cautare1: TMenuItem
      Caption = '&Cautare'
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object Aratacoloane1: TMenuItem
      Caption = 'Vizibilitate coloane'
    end
    object Importconfigurari1: TMenuItem
      Caption = 'Import configurari'
    end
    object Resetconfigurari1: TMenuItem
      Caption = 'Reset configurari'
    end
    object N3: TMenuItem
      Caption = '-'
    end
    object Iesire1: TMenuItem
      Caption = 'Iesire'
    end
  end
end
