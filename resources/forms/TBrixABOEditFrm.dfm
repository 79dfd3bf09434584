object BrixABOEditFrm: TBrixABOEditFrm
  Tag = -999999
  Left = 0
  Top = 0
  ClientWidth = 1154
  ClientHeight = 654
  Caption = 'Colectia de obiecte ActiveBoard'
  AlphaBlend = True
  AlphaBlendValue = 200
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  OnResize = FormResize
  OnCloseQuery = FormCloseQuery
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 1154
    Height = 31
    Align = alTop
    Caption = 'Colectia de obiecte ActiveBoard'
    IconStyle = isVert
  end
  object PBottom: TPanel
    Left = 0
    Top = 594
    Width = 1154
    Height = 60
    Align = alBottom
    BevelOuter = bvNone
    Color = clBlack
    object BDel: TBrixButton
      Left = 16
      Top = 12
      Width = 120
      Height = 36
      Kind = mkDelete
      Caption = '&Sterg'
      TabOrder = 1
      OnClick = BDelClick
    end
    object BApply: TBrixButton
      Left = 156
      Top = 12
      Width = 120
      Height = 36
      Kind = mkCustom
      Caption = '&Aplica'
      TabOrder = 1
      OnClick = BApplyClick
    end
    object BOk: TBrixButton
      Left = 874
      Top = 12
      Width = 120
      Height = 36
      Anchors = [akTop, akRight]
      Kind = mkOK
      Caption = 'O&K'
      ModalResult = 1
      TabOrder = 2
    end
    object BCancel: TBrixButton
      Left = 1014
      Top = 12
      Width = 120
      Height = 36
      Anchors = [akTop, akRight]
      Kind = mkCancel
      Caption = '&Renunt'
      Cancel = True
      ModalResult = 2
      TabOrder = 3
    end
  end
  object Grid: TBrixDBGrid
    Left = 0
    Top = 31
    Width = 1154
    Height = 563
    Align = alClient
    DataSource = DataSource1
    Options = [dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
    TabOrder = 0
    OnDrawColumnCell = GridDrawColumnCell
    OnEditButtonClick = GridEditButtonClick
  end
  object CD: TClientDataSet
  end
  object DataSource1: TDataSource
    DataSet = CD
  end
end
